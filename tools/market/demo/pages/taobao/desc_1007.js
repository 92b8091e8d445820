var desc='<p>可折叠，衣物玩具都能装。</p><p><img src="{{MARKET}}/img/1007.png"></p>';
