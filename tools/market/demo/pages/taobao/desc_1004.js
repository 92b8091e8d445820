var desc='<p>吸水快干，柔软不掉毛。</p><p><img src="{{MARKET}}/img/1004.png"></p>';
