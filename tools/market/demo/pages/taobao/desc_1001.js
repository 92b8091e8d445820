var desc='<p>柔软亲肤，双面加厚，机洗不掉毛。</p><p><img src="{{MARKET}}/img/1001.png"></p>';
