var desc='<div>手工拉坯，每件纹理略有不同。<img src="{{MARKET}}/img/38001.png"></div>';
